// Day, night and weather timing, and the pool of torch lights.
#pragma once

namespace cf {

struct WeatherSettings {
  double dayLength;  // s for a full day and night
  double nightFraction;
  int stormMaxDrops;  // precipitation lines at most
  int clouds;
  int stars;
};

inline constexpr WeatherSettings kWeather = {300, 0.42, 240, 26, 320};

struct TorchLights {
  int lightPool;      // point lights re-seated on the nearest torches
  double range;       // m from the player a torch is picked within
  double lightRange;  // m a torch light reaches
  double lightIntensity;
  double reseatSec;
};

// The picking range is the light's reach: a torch that could not light the player is not picked.
inline constexpr TorchLights kTorchLights = {8, 13, 13, 2.4, 0.25};

}  // namespace cf
