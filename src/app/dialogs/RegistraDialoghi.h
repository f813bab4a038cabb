#pragma once

// Registers the linking, registration and firm-import dialogs in place of their stand-ins.
void registraDialoghiBase();
