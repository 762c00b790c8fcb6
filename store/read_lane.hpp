// Which reads a thread is making: the till's (a sale being rung up, the sign-in list) or the
// back office's. A driver with several read connections keeps one for the till, so a long
// report or search never makes a sale wait for a connection.
#pragma once

namespace quorvel {

enum class ReadLane { BackOffice, Till };

// The lane of the reads this thread makes now: BackOffice unless a TillReads is alive on it.
ReadLane currentReadLane();

// Marks the reads this thread makes while it lives as the till's.
//   TillReads till;  // then the sale's reads and writes
class TillReads {
 public:
  TillReads();
  ~TillReads();
  TillReads(const TillReads&) = delete;
  TillReads& operator=(const TillReads&) = delete;

 private:
  ReadLane previous_;
};

}  // namespace quorvel
