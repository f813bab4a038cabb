#pragma once

// Registers the delivered-waste module forms of the three sections: DR_VEIC, DR_RAEE, DR_IMB.
void registraModuliDR();
