#pragma once

// Registers the declaration header's windows (cards SA1, SA-AUT, MAT, the summary, the registry of
// counterpart firms) with the form registry.
void registraSchedeTestata();
