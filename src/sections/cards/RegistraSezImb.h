#pragma once

// Registers the packaging card IMB with the form registry.
void registraSezImb();
