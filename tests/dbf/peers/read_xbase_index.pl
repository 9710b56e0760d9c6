#!/usr/bin/perl
# Prints the entries of an index as Perl's XBase::Index walks it: one line per
# entry, the key, a tab, the record number. The key is printed as XBase hands
# it back (trailing blanks removed; a single index's numeric key decoded to a
# number), or with --hex as the hex digits of the bytes it returned, so keys
# in a code page or a binary form compare without any decoding on the way.
# Usage: read_xbase_index.pl [--hex] INDEX [TAG]
use strict;
use warnings;
use XBase::Index;

my $hex = @ARGV && $ARGV[0] eq '--hex' ? shift @ARGV : undef;
my ($file, $tag) = @ARGV;
my $index = defined $tag ? XBase::Index->new($file, 'tag' => $tag) : XBase::Index->new($file);
die XBase::Index->errstr unless $index;
binmode STDOUT;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
    if ($hex) {
        $key = unpack 'H*', $key;
    } else {
        $key =~ s/\s+$//;
    }
    print "$key\t$recno\n";
}
