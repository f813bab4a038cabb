#pragma once

// Registers the waste cards RIF and INT, and placeholders for the module forms they open.
void registraSchedeRifiuti();
