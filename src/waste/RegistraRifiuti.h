#pragma once

// Registers the waste cards RIF and INT and the module forms they open.
void registraSchedeRifiuti();
