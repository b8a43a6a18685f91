// libstdc++ has a weak alias of this function under an older mangling. LLD loses it, and fails the link, when the
// program brings its own copy of the function.
#include <charconv>

std::from_chars_result fromCharsAlias(const char* first, const char* last, int& value, int base) asm(
    "__ZSt10from_charsIiENSt9enable_ifIXsrSt5__or_IIS1_IISt7is_sameINSt9remove_cvIT_E4typeEaES2_IS6_sES2_"
    "IS6_iES2_IS6_lES2_IS6_xEEES1_IIS2_IS6_hES2_IS6_tES2_IS6_jES2_IS6_mES2_IS6_yEEES2_IcS6_EEE5valueESt17"
    "from_chars_resultE4typeEPKcSP_RS4_i");

std::from_chars_result fromCharsAlias(const char* first, const char* last, int& value, int base) {
    return std::from_chars(first, last, value, base);
}
