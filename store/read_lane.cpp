/*
 * Keeps the current read lane in one variable per thread, starting at BackOffice. A TillReads
 * saves the lane it finds and restores it when destroyed, so nested ones unwind correctly.
 */
#include "store/read_lane.hpp"

namespace quorvel {
namespace {

thread_local ReadLane lane = ReadLane::BackOffice;

}  // namespace

ReadLane currentReadLane() {
  return lane;
}

TillReads::TillReads() : previous_(lane) {
  lane = ReadLane::Till;
}

TillReads::~TillReads() {
  lane = previous_;
}

}  // namespace quorvel
