#pragma once
// The clock the project's time follows: the elapsed run time that the task scheduler advances
// (the mode after construction) or the system time.
enum class ProjectTimeMode { Elapsed, System };
