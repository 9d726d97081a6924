#pragma once
// UnsweptPairs: the contacts a step leaves out of Box2D's time-of-impact pass. Once the pass is on
// (some body moves fast for its size), Box2D sweeps every awake body against the scenery, and in a
// tumbling pile that is thousands of resting pairs, each searched again after every impact. A pair
// of which neither body is swept, kinematic or a bullet has just been solved and needs no sweep:
// it is turned off as Box2D reports it solved, and given back after the step, so a pile that falls
// asleep keeps every contact for the island that wakes it. The engine's world and the raw Box2D
// copy of the benchmarks both use it, so the two still do the same work.

#include <vector>

class b2Body;
class b2Contact;

namespace pz {

class UnsweptPairs {
 public:
  /// Whether a body is swept in the coming step.
  using SweptTest = bool (*)(const b2Body& body);

  /// For the coming step: pairs neither of whose bodies passes swept are left out of the pass;
  /// none are while swept is null (a step without the pass).
  void sweepOnly(SweptTest swept) { swept_ = swept; }
  /// From the contact listener's PostSolve: the pair was solved in the step.
  void solved(b2Contact& contact);
  /// After each Box2D step: every pair left out is back.
  void restore();

 private:
  SweptTest swept_ = nullptr;
  std::vector<b2Contact*> off_;  // turned off for the rest of the step only
};

}  // namespace pz
