// Deterministic trigonometry: the same bits on every compiler and in wasm, for seeded paths and
// the simulation step.
#pragma once

namespace cf {

// Built from + − × ÷ and floor only (no libm), so the native tool and the page agree bit for bit.
// Accurate to about one unit in the last place for |x| below 1e6; larger arguments lose
// accuracy but stay deterministic. NaN and infinities give NaN.
double detSin(double x);
double detCos(double x);
// atan2 with the C library's quadrants and signed zeros (fdlibm's algorithm), within about one
// unit in the last place.
double detAtan2(double y, double x);
// sqrt(x² + y²) with one rounding per operation; overflows only past about 1e154.
double detHypot(double x, double y);

}  // namespace cf
