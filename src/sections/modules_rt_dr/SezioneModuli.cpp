#include "SezioneModuli.h"

namespace {

using syscolor::rgb;

const SezioneModuli kSezioni[] = {
    {Sezione::Veic, "VEIC", "SezVfu", "vfuID", "RecVfu", "ModVfu", "mvID", "RecModVfu", "rmvID", 0, false,
     false, rgb(224, 255, 255)},
    {Sezione::Raee, "RAEE", "SezRaee", "srID", "RecRaee", "ModRaee", "msrID", "RecModRaee", "rmrID", 0, true,
     true, rgb(216, 225, 232)},
    {Sezione::Imb, "IMB", "SezImb", "siID", "RecImb", "ModImb", "mbID", "RecModImb", "rmiID", 31, true, false,
     rgb(255, 255, 192)},
};

} // namespace

const SezioneModuli &sezioneModuli(Sezione sezione)
{
    return kSezioni[int(sezione)];
}
