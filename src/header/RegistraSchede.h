#pragma once

// Registers the declaration-header cards (SA1, SA-AUT, MAT) in place of their stand-ins.
void registraSchedeTestata();
