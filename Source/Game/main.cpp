// The quibbet executable: hands the game's entry routine to the engine's program entry. An
// installed game first moves into the player's own folder; from a build tree it runs in the
// folder it is started from.
#include "CVelora/cvelora.h"
#include "Game/engineroutine.h"
#include "Game/playerfolder.h"

int main()
{
    const int tmp_iStatus = EnterPlayerFolder(QUIBBET_DATA_FROM_BIN);
    if (tmp_iStatus != 0)
        return tmp_iStatus;
    return VeloraProgramEntry(GameMain);
}
