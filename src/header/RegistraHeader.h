#pragma once

// Registers the forms of the declaration header in place of their stand-ins.
void registraFinestreHeader();
