#pragma once
// The stop request as the tests make it: while a StopAtTurn lives, the
// engine's hook counts its turns and asks for the stop at the given one (as
// a press of Escape does); afterwards no hook and no request is left behind.
// The hook turns at a calculation's first poll and then at most every
// XCancel::kPollMillis, so a stop at the second turn or later is taken
// from inside work that has run that long.

#include "XCancel.h"

class StopAtTurn
{
public:
    explicit StopAtTurn(int at)
    {
        xstd::XCancel::clear();
        xstd::XCancel::setHook([this, at] {
            if (++turns >= at)
                xstd::XCancel::request();
        });
    }
    ~StopAtTurn()
    {
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
    }
    StopAtTurn(const StopAtTurn&) = delete;
    StopAtTurn& operator=(const StopAtTurn&) = delete;

    int turns = 0;
};

class StopAtFirstTurn : public StopAtTurn
{
public:
    StopAtFirstTurn() : StopAtTurn(1) {}
};
