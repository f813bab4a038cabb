#pragma once

// Registers the electrical-equipment cards raee_TRA and raee_CR and the stand-ins of their modules.
void registraSchedeRaee();
