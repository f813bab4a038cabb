#pragma once

// Registers the print dialogs in place of their stand-ins.
void registraStampe();
