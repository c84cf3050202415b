#include "platform/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/application.h"
#include "platform/productname.h"

namespace {

// What a later copy writes to the first one.
constexpr char kActivate[] = "activate\n";
constexpr int kConnectTimeoutMs = 1000;

}  // namespace

class TSingleInstanceImpl {
public:
  explicit TSingleInstanceImpl(const std::string& directory)
      : lockPath(QString::fromStdString(directory) + "/" + ProductName + ".lock"),
        socketPath(QString::fromStdString(directory) + "/" + ProductName + ".instance"),
        lock(lockPath) {
    // The lock belongs to a live process for as long as it runs; never let it count as stale
    // by its age.
    lock.setStaleLockTime(0);
  }

  QString lockPath;
  QString socketPath;
  QLockFile lock;
  std::unique_ptr<QLocalServer> server;
  bool acquired = false;
};

TSingleInstance::TSingleInstance(const std::string& directory)
    : impl_(std::make_unique<TSingleInstanceImpl>(directory.empty() ? RuntimeDirectory() : directory)) {}

TSingleInstance::~TSingleInstance() {
  if (impl_->server) impl_->server->close();
  if (impl_->acquired) impl_->lock.unlock();
}

bool TSingleInstance::Acquire() {
  if (impl_->acquired) return true;
  if (!impl_->lock.tryLock(0)) {
    // Another copy runs: ask it to come forward. A copy that does not answer is left alone.
    QLocalSocket socket;
    socket.connectToServer(impl_->socketPath);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
      socket.write(ActivateMessage().c_str());
      socket.waitForBytesWritten(kConnectTimeoutMs);
      socket.disconnectFromServer();
    }
    return false;
  }
  impl_->acquired = true;
  // A socket file left by a copy that died would make listen fail.
  QLocalServer::removeServer(impl_->socketPath);
  impl_->server = std::make_unique<QLocalServer>();
  impl_->server->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(impl_->server.get(), &QLocalServer::newConnection, impl_->server.get(), [this] {
    while (QLocalSocket* client = impl_->server->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        if (IsActivateMessage(client->readAll().toStdString())) SafeDispatch([this] {
            if (OnActivate) OnActivate();
          });
        client->disconnectFromServer();
      });
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
  // Without the socket the program still runs alone; it just cannot be brought forward.
  impl_->server->listen(impl_->socketPath);
  return true;
}

bool TSingleInstance::Acquired() const { return impl_->acquired; }

std::string TSingleInstance::ActivateMessage() { return kActivate; }

bool TSingleInstance::IsActivateMessage(const std::string& bytes) { return bytes.compare(0, 8, "activate") == 0; }

std::string TSingleInstance::RuntimeDirectory() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return dir.toStdString();
}
