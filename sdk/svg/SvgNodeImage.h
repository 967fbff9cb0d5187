#pragma once
// The page element "image": a picture placed in x, y, width and height. A source that is not a
// file of the project is fetched on a thread of the node into the project's download cache,
// and the node then names the cached file to its render object.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

#include <mutex>
#include <thread>

class CPageProjectServices;

class QM_EXPORT CSvgNodeImage : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_IMAGE; }
  CSvgNodeImage();
  // Waits for a running download first.
  ~CSvgNodeImage() override;

  // Copies the source (as applied, so no download starts), the local file and the placement
  // without its present flags.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Applies a source: a file found in place is used at once, anything else is downloaded on
  // the node's thread after the previous download has ended. The same source again does
  // nothing; an empty one clears the picture.
  void Set_href(const char16_t *text);
  char16_t *Get_href() { return m_strHref.GetBuffer(); }
  // The full path of the picture to draw; empty while none is known. Safe on any thread.
  CString Get_local_file() const;

  float Get_x() const { return m_fX; }
  void Set_x(float value, bool present) { Store(m_fX, m_bPresentX, value, present); }
  bool Get_b_x() const { return m_bPresentX; }
  float Get_y() const { return m_fY; }
  void Set_y(float value, bool present) { Store(m_fY, m_bPresentY, value, present); }
  bool Get_b_y() const { return m_bPresentY; }
  float Get_width() const { return m_fWidth; }
  void Set_width(float value, bool present) { Store(m_fWidth, m_bPresentWidth, value, present); }
  bool Get_b_width() const { return m_bPresentWidth; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value, bool present) { Store(m_fHeight, m_bPresentHeight, value, present); }
  bool Get_b_height() const { return m_bPresentHeight; }

private:
  // What a download needs, taken on the page's thread when it starts.
  struct Download {
    CString source;
    CString internetAddress;
    CString id;
    CPageProjectServices *project = nullptr;
  };

  static void Store(float &field, bool &flag, float value, bool present) {
    field = value;
    flag = present;
  }
  void SetLocalFile(const CString &path);
  void JoinDownload();
  void ImageDownloadThread(const Download &download);

  CString m_strAppliedHref;
  CString m_strHref;
  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  bool m_bPresentX = false;
  bool m_bPresentY = false;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  std::thread m_downloadThread;
  mutable std::mutex m_localFileMutex;
  CString m_strLocalFile;
};
