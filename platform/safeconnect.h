#pragma once
// The one way our forms, pages and controls connect a Qt signal to a handler: the handler runs
// inside SafeDispatch, so an exception it raises goes to the application's exception hook and
// never unwinds through Qt's event loop (where it would skip Qt's own clean-up and leave the
// caller of the loop, a modal form or a menu item, half done).
//
// The handler may take the signal's arguments or fewer leading ones, as with QObject::connect.
#include <QObject>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/application.h"

namespace safeconnect_detail {

template <class Handler, class Tuple, std::size_t... I>
constexpr bool TakesFirst(std::index_sequence<I...>) {
  return std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>&...>;
}

template <std::size_t N, class Handler, class Tuple>
void CallWithLeading(Handler& handler, Tuple& args) {
  if constexpr (TakesFirst<Handler, Tuple>(std::make_index_sequence<N>{})) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { handler(std::get<I>(args)...); }(std::make_index_sequence<N>{});
  } else {
    static_assert(N > 0, "the handler cannot take the signal's arguments");
    if constexpr (N > 0) CallWithLeading<N - 1>(handler, args);
  }
}

}  // namespace safeconnect_detail

template <class Sender, class Signal, class Handler>
QMetaObject::Connection OnSignal(Sender* sender, Signal signal, const QObject* context, Handler handler) {
  return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) mutable {
    auto values = std::forward_as_tuple(args...);
    SafeDispatch([&] { safeconnect_detail::CallWithLeading<sizeof...(args)>(handler, values); });
  });
}
