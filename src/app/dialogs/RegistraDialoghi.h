#pragma once

// Registers the linking, registration and firm-import dialogs with the form registry.
void registraDialoghiBase();
