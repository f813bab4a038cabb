#pragma once

class CheckState;

// The cards a declaration holds once and holds more than once: a card of one vehicle kind, the
// packaging card, an equipment card of one kind and category. The database refuses them since it
// carries its unique indexes; a database of an earlier version may hold them (two windows saved the
// same new card at once), and the step that adds the indexes leaves them as they are. Each is an
// error: named with how to remove the others, it keeps the declaration from the export. Answers
// whether any was found.
class RigheDoppie
{
public:
    explicit RigheDoppie(CheckState &st) : m_st(st) {}
    bool controlla();

private:
    CheckState &m_st;
};
