// Which directions from a circle's centre an arc of it covers.

#pragma once

#include <cstdint>

namespace zodavezo {

// The rule: the direction (dx, up) lies within `span` radians
// counter-clockwise of `start` when its angle, by the game's own Atan2 and
// taken from `start` modulo a full turn, is at most `span`.
bool WithinArcByAngle(int64_t dx, int64_t up, double start, double span);

// The same answers, faster. An angle costs tens of nanoseconds, and a gauge
// asks for each of its outline points every frame; a direction that lies
// clearly to one side of the lines of both end rays is placed by two cross
// products, and only directions within a hair of an end ray (or an arc too
// far from zero for the products to be trusted) pay for the angle.
class ArcDirections {
 public:
  ArcDirections(double start, double span);

  bool Contains(int64_t dx, int64_t up) const;

 private:
  double start_;
  double span_;
  bool angles_only_;          // the arc lies too far from zero for the quick test
  double start_x_, start_y_;  // unit vector of the start ray
  double end_x_, end_y_;      // unit vector of the end ray
};

}  // namespace zodavezo
