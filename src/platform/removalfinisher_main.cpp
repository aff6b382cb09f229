/*
 * Entry point that passes its wide-character arguments to runRemovalFinisher.
 */
#include "platform/removalfinisher.h"

int wmain(int argc, wchar_t **argv)
{
    return appinstaller::platform::runRemovalFinisher(argc, argv);
}
