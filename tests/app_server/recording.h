// What a test asks of the stand-in dispatch library: how it answers, and what it was told.
#pragma once

#define SERVER_STANDIN_API extern "C" __declspec(dllexport)

struct ServerStandinScript {
    int inServer = 1;
    int refuseBegin = 0;
    int refuseSendAt = 0;  // The row, from 1, whose sending fails; 0 for none.
};
