#pragma once

// Registers the pick lists, the list of cards and the waste-code tree with the form registry.
void registraListe();
