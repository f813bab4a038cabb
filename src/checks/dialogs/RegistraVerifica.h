#pragma once

// Registers the congruence checks window with the form registry.
void registraDialoghiVerifica();
