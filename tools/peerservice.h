#pragma once
// State that one area of the local service peer keeps beside the store's accounts: one object
// of each kind per store, made on first use. An area's registration makes it afresh, so that a
// store made where an earlier one lived does not inherit its state. Reach it under the store's
// lock (the handlers run under it; tests use TPeerStore::WithLock).
#include <map>
#include <memory>
#include <mutex>

class TPeerStore;

template <class T>
class TPeerServiceOf {
public:
  static T& Get(const TPeerStore& store) {
    std::lock_guard<std::mutex> lock(Mutex());
    auto& service = Services()[&store];
    if (!service) service = std::make_unique<T>();
    return *service;
  }
  static void Reset(const TPeerStore& store) {
    std::lock_guard<std::mutex> lock(Mutex());
    Services()[&store] = std::make_unique<T>();
  }

private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<const TPeerStore*, std::unique_ptr<T>>& Services() {
    static std::map<const TPeerStore*, std::unique_ptr<T>> services;
    return services;
  }
};
