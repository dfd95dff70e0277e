#pragma once

// The keyword filter of KeywordFilter.dll: masks forbidden words in chat texts.
class IKeywordFilter {
 public:
  virtual void Release() = 0;
  // Replaces every byte of each forbidden word in the GBK text with '*', in place (the
  // length stays); Latin letters match without regard to case. Returns the number of words
  // masked.
  virtual int Filter(char* text) = 0;

 protected:
  ~IKeywordFilter() = default;
};

// "CreateKeywordFilter": where to store the filter. Non-zero on success.
using CreateKeywordFilterFn = int (*)(IKeywordFilter** filter);
