#pragma once

#include "dioutil.h"

// The program's shared HTTP client. Its requestEnded() comes once the code awaiting a reply has
// resumed and run on to its next wait (or its end): once a spy on it has counted a request, that
// code has gone as far as it goes. Tests wait on it where nothing on the screen marks the end of
// a sequence.
inline DioUtil *sharedClient()
{
    return DioUtil::getInstance();
}
