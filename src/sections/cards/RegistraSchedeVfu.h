#pragma once

// Registers the end-of-life vehicle cards AUT, ROT and FRA, and placeholders for the module forms
// they open.
void registraSchedeVfu();
