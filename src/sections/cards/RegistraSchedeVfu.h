#pragma once

// Registers the end-of-life vehicle cards AUT, ROT and FRA with the form registry.
void registraSchedeVfu();
