#include "ui/messaging/organizerautofolders.h"

std::string DefaultRootOf(bool received, const TFolderCaptions& captions) {
  return captions[received ? FolderKindReceived : FolderKindSentSms] + ";";
}

std::optional<std::string> AutoFolderPath(const std::string& tree, bool received, const std::string& sender,
                                          const std::string& receiver, const TAutoFolderChoice& choice,
                                          const TFolderCaptions& captions, const TNameOfNumber& nameOf) {
  const std::string defaultRoot = DefaultRootOf(received, captions);
  // A row filed nowhere lies in its default folder.
  const std::string lying = tree.find(';') == std::string::npos ? defaultRoot : tree;
  if (!choice.RemoveExisting && !SameName(lying, defaultRoot)) return std::nullopt;

  const std::string baseRoot = choice.OneFolder ? captions[FolderKindFiled] + ";" : defaultRoot;
  const std::optional<std::string> name = nameOf ? nameOf("+" + (received ? sender : receiver)) : std::nullopt;
  // A name no folder can carry (empty, or holding the separator) would file the SMS where no
  // folder shows it.
  const bool usable = name && !name->empty() && name->find(';') == std::string::npos;
  const std::string path = usable ? baseRoot + *name + ";" : defaultRoot;
  if (path == tree) return std::nullopt;
  return path;
}
