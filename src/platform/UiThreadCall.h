// The synchronous call a worker makes on a page: the handler runs on the page's thread and the worker waits.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>
#include <utility>

namespace zr {

// Runs handler on receiver's thread and returns its result once it has run. Called from that thread already,
// it runs directly: a blocking queued call to one's own thread would deadlock. If receiver is destroyed before
// the call is delivered, the worker is released with a default-constructed result.
template <typename Handler> auto CallOnUiThread(QObject* receiver, Handler&& handler) -> std::invoke_result_t<Handler> {
    using Result = std::invoke_result_t<Handler>;
    if (QThread::currentThread() == receiver->thread()) {
        return std::forward<Handler>(handler)();
    }
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(receiver, std::forward<Handler>(handler), Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(receiver, std::forward<Handler>(handler), Qt::BlockingQueuedConnection, &result);
        return result;
    }
}

} // namespace zr
