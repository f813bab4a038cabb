#pragma once

// Registers the electrical-equipment cards raee_TRA and raee_CR with the form registry.
void registraSchedeRaee();
