#pragma once
// The two task passes of a page's script walk, each named for the handler it serves: TaskView
// posts every "_ontaskview" to the worker, Task runs every "_ontask" at once.
enum class TaskEvent { TaskView, Task };
