#pragma once

// Placement among pending operations of equal priority.
enum class OperationPriorityType { Fifo, Lifo };
