#pragma once

// Registers the windows of the application core itself: the splash (Logo) and the about window
// (infoForm). The other windows are registered by the executable (RegistraFinestre.h).
void registraFinestreBase();
