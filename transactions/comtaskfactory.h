#pragma once
// The transaction object of a status id: the communication screen's factory table.
#include <memory>

#include "transactions/comtask.h"

// EKvError 19001 for an id without a transaction class.
std::unique_ptr<TComTask> CreateComTask(int taskId);
