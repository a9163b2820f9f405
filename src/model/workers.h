// Work spread over the machine's cores: a few threads started for one job, each
// taking the next piece until none is left. The caller's thread is one of them,
// so a job on one core runs without any thread at all.
#pragma once

#include <functional>

namespace Workers
{

// Threads a job may use: the hardware threads, at least 1 and at most 64.
int count();

// Runs piece(i, worker) once for every i in [0, pieces) on up to `threads`
// threads (the caller's among them, worker 0) and returns when all have run.
// worker, below threads, tells which thread runs the piece, so that each can
// keep its own work area. Pieces are taken in order, each by the first thread
// free; piece must not throw.
void run(int pieces, int threads, const std::function<void(int piece, int worker)> &piece);

// As run(), and hands every piece made to take(i) in the order of i, one at a
// time, as soon as it and all before it are made: whichever thread finds the
// next one ready takes it while the others go on making pieces (a writer
// that writes what is done while the rest is still being computed). Returns
// when every piece is made and taken; take must not throw.
void runInOrder(int pieces, int threads, const std::function<void(int piece, int worker)> &make,
    const std::function<void(int piece)> &take);

} // namespace Workers
