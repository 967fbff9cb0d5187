#pragma once
// The time and value controls of a pop-up trend window over its trend node: the scroll bar's
// position in time, the span and zoom buttons, the y-range steps and the follow state. Every
// call changes the node, so the window makes them on the project's worker.
#include <cstdint>

class CSvgNodePgTrend;

class CDBTrendControls {
public:
  enum class Scroll { LineLeft, LineRight, PageLeft, PageRight, ThumbTrack, Other };

  explicit CDBTrendControls(CSvgNodePgTrend &trend) : m_trend(trend) {}

  // The timer's read of the trend's first and last update times (100 ns units): while
  // following, the scroll range and position become the seconds between them. False when not
  // following (nothing changes).
  bool Follow(std::int64_t firstUpdate, std::int64_t lastUpdate);
  // Moves the x view for a scroll action (thumb: the bar's thumb position); following stops
  // when the new position is before the last update and resumes at it.
  void ScrollTo(Scroll action, int thumb);
  // A span button: the span and the trend's duration in seconds.
  void SetSpan(double seconds);
  // Zooms the x view in or out by a fifth of its width on each side, with the span to match.
  void Zoom(bool in);
  // Raises or lowers the y maximum or minimum by a fifth of the range. The message of a
  // refused value, else null.
  const char16_t *StepYMax(bool up);
  const char16_t *StepYMin(bool up);
  // A y bound typed into its field; the message of a refused value, else null.
  const char16_t *SetYMax(double value);
  const char16_t *SetYMin(double value);
  // The "R" button.
  void Resume();
  // The position the scroll bar holds after a scroll (it keeps its thumb inside its range).
  void SetPosition(std::int64_t position) { m_nPosition = position; }

  bool IsFollowing() const { return m_bFollow; }
  double GetSpan() const { return m_dSpan; }
  std::int64_t GetStart() const { return m_nStart; }
  std::int64_t GetEnd() const { return m_nEnd; }
  std::int64_t GetPosition() const { return m_nPosition; }

private:
  CSvgNodePgTrend &m_trend;
  bool m_bFollow = true;
  double m_dSpan = 60.0;
  std::int64_t m_nStart = 0;
  std::int64_t m_nEnd = 0;
  std::int64_t m_nPosition = 0;
};
