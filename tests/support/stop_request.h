#pragma once
// The stop request as the tests make it: while a StopAtFirstTurn lives, the
// engine's hook asks for the stop the first time it turns (as a press of
// Escape does) and counts its turns; afterwards no hook and no request is
// left behind.

#include "XCancel.h"

class StopAtFirstTurn
{
public:
    StopAtFirstTurn()
    {
        xstd::XCancel::clear();
        xstd::XCancel::setHook([this] {
            ++turns;
            xstd::XCancel::request();
        });
    }
    ~StopAtFirstTurn()
    {
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
    }
    StopAtFirstTurn(const StopAtFirstTurn&) = delete;
    StopAtFirstTurn& operator=(const StopAtFirstTurn&) = delete;

    int turns = 0;
};
