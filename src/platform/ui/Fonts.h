#pragma once

// The Windows font names that the forms' design data use (Verdana, MS Sans Serif, Arial, Times New
// Roman, Courier New) are served by the installed Liberation and DejaVu fonts.
void installFontSubstitutions();
