#pragma once

// Registers the packaging card IMB, and placeholders for the module forms it opens.
void registraSezImb();
