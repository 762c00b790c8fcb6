// The sync protocol the tills speak: register a business, sign an owner in, join a device,
// push and pull rows. Each request is checked whole (token, body, every row) before anything
// is stored; refusals answer {"code", "error"}.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>

#include "cloud/cloud_store.hpp"
#include "cloud/http_exchange.hpp"
#include "cloud/sign_in_limiter.hpp"

namespace quorvel::cloud {

struct ServiceLimits {
  std::size_t maxBodyBytes = 16u << 20;
  std::size_t maxPushRows = 5000;
  std::size_t maxPullRows = 5000;
  std::size_t defaultPullRows = 1000;
  // A pull page stops growing past this many bytes (one row always goes).
  std::size_t pullByteBudget = 8u << 20;
  std::int64_t loginTokenLifetimeMs = 15 * 60 * 1000;
  // A pull with nothing to hand out but changes held back behind a push still running waits
  // this long at most for that push to end (see CloudStore::pull).
  std::chrono::milliseconds pullWaitForRunningPushes{2000};
  // Password hashes derived at once (each takes 16 MiB and a fraction of a second).
  static constexpr std::ptrdiff_t kConcurrentHashes = 4;
};

class CloudService {
 public:
  using Clock = std::function<std::int64_t()>;
  explicit CloudService(CloudStore& store, ServiceLimits limits = {}, Clock clock = {});

  // Answers one request; never throws.
  HttpResponse handle(const HttpRequest& request);

  const ServiceLimits& limits() const { return limits_; }

 private:
  HttpResponse route(const HttpRequest& request);
  HttpResponse registerOrganization(const HttpRequest& request);
  HttpResponse login(const HttpRequest& request);
  HttpResponse join(const HttpRequest& request);
  HttpResponse push(const HttpRequest& request);
  HttpResponse pull(const HttpRequest& request);

  DeviceAccess authorizedDevice(const HttpRequest& request);
  bool verifyPassword(const std::string& password, const std::string& stored);
  std::string hashPassword(const std::string& password);
  void checkNotLocked(const std::string& email, std::int64_t now);

  CloudStore& store_;
  ServiceLimits limits_;
  Clock clock_;
  SignInLimiter signIns_;
  std::counting_semaphore<ServiceLimits::kConcurrentHashes> hashing_{
      ServiceLimits::kConcurrentHashes};
};

}  // namespace quorvel::cloud
