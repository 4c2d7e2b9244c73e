// How the show has libmikmod mix the song: in software (DMODE_SOFT_MUSIC,
// libmikmod's other defaults kept, so with no interpolation) at MIX_RATE
// frames a second, on every platform. The soundtrack's instruments are
// made for this rate (tools/compose/samples.h).
#pragma once

constexpr int MIX_RATE = 22100;
