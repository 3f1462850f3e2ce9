// Deterministic sine and cosine: the same bits on every compiler and in wasm, for seeded paths.
#pragma once

namespace cf {

// Built from + − × ÷ and floor only (no libm), so the native tool and the page agree bit for bit.
// Accurate to about one unit in the last place for |x| below 1e6; larger arguments lose
// accuracy but stay deterministic. NaN and infinities give NaN.
double detSin(double x);
double detCos(double x);

}  // namespace cf
