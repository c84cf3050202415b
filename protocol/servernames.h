#pragma once
// The service's application servers: the preferred (current) one and a failover walk over the
// others. Text form, as kept in the settings and sent by the server: every name followed by ";",
// the current one marked by a "*" right after its name, e.g. "a;b*;c;".
#include <string>
#include <vector>

class TServerNames {
public:
  TServerNames() = default;

  // Replaces the list by the names of the text. The last starred name becomes current; without
  // one, or with randomize, a name drawn at random (each with the same chance) becomes current.
  void SetList(const std::string& text, bool randomize);
  std::string AsText() const;

  // Adds the name when it is not in the list yet and makes it current; restarts the walk.
  void SetCurrent(const std::string& name);
  // The current server, the first of the list when none is chosen (empty for an empty list);
  // restarts the walk.
  std::string GetCurrent();
  // The next server of the failover walk after the current one (which the walk skips), in list
  // order; empty once every server has been tried, until the walk restarts.
  std::string GetNext();

  // Sorted ascending without regard to case, no two names equal in that sense.
  const std::vector<std::string>& Names() const { return names_; }
  const std::string& Current() const { return current_; }
  int FailoverIndex() const { return failoverIndex_; }

private:
  // The spelling the list holds for the name (the name itself once added).
  const std::string& Add(const std::string& name);

  std::vector<std::string> names_;
  std::string current_;
  int failoverIndex_ = 0;
};
