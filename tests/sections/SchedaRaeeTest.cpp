// The electrical-equipment cards: opening on the lowest category with a card, the grids' rows, entering
// and removing codes, saving the rows, switching category, deleting, and the hand-over to the modules.
#include "RaeeHarness.h"

#include "SchedaRaee.h"
#include "slxGrid.h"
#include "slxLabel.h"
#include "slxButton.h"
#include "slxText.h"
#include "comboKgt.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

TEST_F(RaeeTest, TraOpensOnTheLowestCategoryWithACard)
{
    SchedaRaee *c = apriTra();
    ASSERT_TRUE(c);
    shot(QStringLiteral("raee_tra"));
    EXPECT_EQ(c->categoria(), 3);
    c->unload(1);
}

} // namespace
