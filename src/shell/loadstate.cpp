#include "loadstate.h"

QString LoadState::textFor(State state)
{
    switch (state) {
    case Empty:
    case Complete: // complete and yet nothing to show: there is nothing
        return kEmptyText;
    case Failed:
        return kFailedText;
    case Idle:
    case Loading:
        break;
    }
    return kLoadingText;
}
