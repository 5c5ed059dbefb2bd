// libFuzzer target over the notification service's answer, one notification's
// document. What is read is kept as a reminder and read back to the same fields,
// and its blacklist is the trimmed pieces of its text.

#include "fuzz/OnlineAnswerInput.h"
#include "app/online/SxQuorNotification.h"
#include "app/online/SxNewsObject.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto answer = fuzzinput::answerText (data, size);
    if (! answer)
        return 0;

    SxQuorNotification notification ("https://notify.example.com/notify/WinOS.quorNotification");
    if (! notification.readDocument (*answer))
        return 0;
    if (notification.blacklistItems != SxNewsObject::splitList (notification.blacklist))
        std::abort();
    for (const auto& item : notification.blacklistItems)
        if (item != item.trim())
            std::abort();

    SxPropertySet saved;
    notification.writeToPropertySet (saved);
    SxQuorNotification again ({});
    again.readFromPropertySet (saved);
    if (again.notificationID != notification.notificationID || again.notificationURL != notification.notificationURL
         || again.imageURL != notification.imageURL || again.navigateToURL != notification.navigateToURL
         || again.blacklist != notification.blacklist)
        std::abort();
    return 0;
}
