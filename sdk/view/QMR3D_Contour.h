#pragma once
// The drawing object of a 3D contour chart: a grid of nx x ny x nz values whose cells lie
// between neighbouring points; a cell is hidden with its first corner point. The outer faces
// of the visible cells are drawn, each corner coloured by its value. The list of those faces is
// kept and built again only when the hidden points change.
#include "sdk/view/QMR3D_Chart.h"

#include <cstdint>
#include <memory>

class QM_EXPORT CQMR3D_Contour : public CQMR3D_Chart {
public:
  // The faces of a cell that are drawn, in the order -x, +x, -y, +y, -z, +z.
  enum Face { MinusX, PlusX, MinusY, PlusY, MinusZ, PlusZ, kFaces };
  // A cell with at least one outer face: the index of its first corner point and its flags.
  struct DrawData {
    int index = 0;
    std::array<std::uint8_t, kFaces> faces{};
  };

  CQMR3D_Contour();
  // Nothing without a node, without values or with fewer than two points on any axis.
  void Draw() override;
  // Rebuilds the list of visible cells with their outer faces from the node.
  void SetDrawDataList();

  const std::vector<DrawData> &GetDrawDataList() const { return m_drawData; }
  // How often the list was built.
  int GetDrawDataBuilds() const { return m_nDrawDataBuilds; }

private:
  std::vector<DrawData> m_drawData;
  // The hidden-point flags the list was built from (null before the first build).
  std::unique_ptr<std::uint8_t[]> m_hiddenCopy;
  int m_nHiddenCount = 0;
  int m_nDrawDataBuilds = 0;
};
