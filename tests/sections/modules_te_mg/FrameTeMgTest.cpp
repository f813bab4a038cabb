// The button bars of the transporters and management module forms: the places of their buttons
// for a client width.
#include "FrameTeMg.h"

#include <gtest/gtest.h>

namespace {

struct Barra
{
    int larghezza;
    QVector<int> te; // "Salva", "Nuovo", "Elimina", "Chiudi"
};

class BarraTe : public ::testing::TestWithParam<Barra>
{};

TEST_P(BarraTe, SpreadsTheButtonsWithEqualGaps)
{
    EXPECT_EQ(frame_te_mg::barraTe(GetParam().larghezza), GetParam().te);
}

INSTANTIATE_TEST_SUITE_P(Larghezze, BarraTe,
                         ::testing::Values(Barra{10350, {60, 2705, 5350, 7995}},
                                           Barra{10000, {60, 2588, 5116, 7645}},
                                           // too narrow: the gap is truncated toward zero (-100 / 3 = -33)
                                           Barra{9200, {60, 2322, 4584, 6845}}));

TEST(BarraMg, CentresTheMiddleButtonAndPutsCloseAtTheRight)
{
    EXPECT_EQ(frame_te_mg::barraMg(14000), (QVector<int>{60, 5852, 11645}));
    EXPECT_EQ(frame_te_mg::barraMg(14001), (QVector<int>{60, 5853, 11646}));
}

} // namespace
