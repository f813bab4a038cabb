#pragma once

// Registers the congruence checks window in place of its stand-in.
void registraDialoghiVerifica();
