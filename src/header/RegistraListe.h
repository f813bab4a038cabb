#pragma once

// Registers the pick lists, the list of cards and the waste-code tree over their stand-ins.
void registraListe();
